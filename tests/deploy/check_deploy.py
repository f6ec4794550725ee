#!/usr/bin/python3
"""Checks the recipes for runs on several machines as far as this machine can without a cluster:
the Kubernetes manifest parses as YAML and asks for an Indexed Job whose index becomes --shard, its
script and the shell scripts parse, the container file builds the console only on bookworm, and
the Job's pods run as the image's user, with the volume given to its group.

    check_deploy.py REPOSITORY
"""
import re
import shutil
import subprocess
import sys
from pathlib import Path

import yaml

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def parses_as_shell(shell, text=None, path=None):
    command = [shell, "-n"] + ([str(path)] if path else [])
    result = subprocess.run(command, input=text, capture_output=True, text=True)
    return result.returncode == 0


def container_user(path):
    """The fixed uid the container file gives its user, or None."""
    match = re.search(r"useradd [^\n]*--uid (\d+)", path.read_text())
    return int(match.group(1)) if match else None


def check_kubernetes(path):
    documents = list(yaml.safe_load_all(path.read_text()))
    jobs = [d for d in documents if d and d.get("kind") == "Job"]
    check(len(jobs) == 1, "one Job in the manifest")
    if not jobs:
        return
    job = jobs[0]["spec"]
    pod = job["template"]["spec"]
    check(job.get("completionMode") == "Indexed", "an Indexed Job")
    container = pod["containers"][0]
    env = {e["name"]: e.get("value") for e in container.get("env", [])}
    check(env.get("SHARDS") == str(job.get("completions")), "SHARDS equals completions")
    script = container["args"][0]
    check(container["command"][:2] == ["/bin/sh", "-c"], "the script runs in sh")
    check(parses_as_shell("sh", text=script), "the Job's script parses in sh")
    check('--shard "$JOB_COMPLETION_INDEX/$SHARDS"' in script, "the index becomes --shard")
    check(pod.get("restartPolicy") == "Never", "restartPolicy Never")
    security = pod.get("securityContext", {})
    image_user = container_user(path.parent.parent / "Containerfile")
    check(image_user is not None and security.get("runAsUser") == image_user and
          security.get("fsGroup") == image_user,
          "the pod runs as the image's user and may write to the volume")
    claims = [d for d in documents if d and d.get("kind") == "PersistentVolumeClaim"]
    volumes = pod["volumes"]
    check(any(v.get("persistentVolumeClaim", {}).get("claimName") ==
              claims[0]["metadata"]["name"] for v in volumes) if claims else False,
          "the finds go to the claimed volume")


def check_scripts(repository):
    sbatch = repository / "deploy/slurm/velmora.sbatch"
    parallel = repository / "deploy/parallel/velmora-parallel.sh"
    for script in (sbatch, parallel):
        check(parses_as_shell("bash", path=script), f"{script.name} parses in bash")
        if shutil.which("shellcheck"):
            result = subprocess.run(["shellcheck", str(script)], capture_output=True, text=True)
            check(result.returncode == 0, f"shellcheck {script.name}: {result.stdout}")
    text = sbatch.read_text()
    check("#SBATCH --array=0-" in text, "a 0-based job array")
    check('--shard "$index/$shards"' in text and "SLURM_ARRAY_TASK_ID" in text,
          "the task id becomes --shard")


def check_containerfile(path):
    lines = [line.strip() for line in path.read_text().splitlines()]
    froms = [line.split()[1] for line in lines if line.startswith("FROM ")]
    check(froms and all(f.startswith("debian:bookworm") for f in froms), "Debian bookworm")
    text = path.read_text()
    check("install-deps.sh --cli" in text and "--preset cli" in text, "the console build only")
    check('ENTRYPOINT ["velmora-cli"]' in text, "velmora-cli is the entry point")
    # The runtime image holds the libraries the console links and the list address domains are
    # checked against.
    runtime = text[text.rfind("FROM "):]
    for package in ("libcurl4", "libgumbo1", "libidn2-0", "libpsl5", "publicsuffix"):
        check(package in runtime, "the runtime image installs " + package)


def main():
    repository = Path(sys.argv[1])
    check_kubernetes(repository / "deploy/kubernetes/velmora-job.yaml")
    check_scripts(repository)
    check_containerfile(repository / "deploy/Containerfile")
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("the manifest, the scripts and the container file pass every check")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
