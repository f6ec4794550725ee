#!/bin/bash
# One velmora-cli run spread over the tasks of a Slurm job array: task I runs shard I of N, where
# N is the number of tasks (keep the array 0-based and whole: --array=0-(N-1)). Each task writes
# its finds and its progress file beside the job; a requeued task resumes its shard.
#
#   KEYWORDS=$PWD/keywords.txt OUT=$PWD/finds sbatch deploy/slurm/velmora.sbatch
#   sbatch --dependency=afterok:JOBID --wrap 'cat finds/shard-*.tsv | cut -f 2- >finds.tsv'
#SBATCH --job-name=velmora
#SBATCH --array=0-7
#SBATCH --cpus-per-task=2
#SBATCH --requeue
#SBATCH --output=velmora-%A_%a.log
set -euo pipefail

shards=${SLURM_ARRAY_TASK_COUNT:?run this script with sbatch as a job array}
index=${SLURM_ARRAY_TASK_ID:?run this script with sbatch as a job array}
keywords=${KEYWORDS:-keywords.txt}
out=${OUT:-finds}/shard-$index
mkdir -p "$(dirname "$out")"

if [ -f "$out.progress" ]; then
    args=(--resume "$out.progress")
else
    args=(--keywords "$keywords" --shard "$index/$shards")
fi
exec velmora-cli "${args[@]}" --threads "${THREADS:-20}" --save-progress "$out.progress" \
    >>"$out.tsv"
