// Peak memory of a site-mode run's bookkeeping over N generated pages, the linked pages and the
// pages their crawls go on to: the scheduler with its sets of pages and sites, its queue, the
// crawls and the pacing of hosts, and the robots.txt rules of every host in the run's bounded
// cache. Nothing is fetched: each page is "done" as soon as it is taken, after the steps a worker
// takes for it (claiming its site, ranking its links, asking the cache for its host's rules).
// Prints "peak_kib pages sites hosts_in_cache". scripts/bench/crawl_memory.sh subtracts N=0.
//   crawl_memory N
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/job_scheduler.h"
#include "engine/page_fetcher.h"
#include "engine/robots_cache.h"
#include "engine/robots_parse.h"

namespace {

constexpr int kLinksPerResultsPage = 10;
constexpr int kSitePages = 5;  // the linked page and four of its site

long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string SiteHost(long site) {
    return "www.company" + std::to_string(site) + ".com.cn";
}

// Results page r links ten sites; its last link is to a site an earlier page linked, reached
// again through another page of it.
std::vector<std::string> LinksOf(long resultsPage) {
    std::vector<std::string> links;
    for (int j = 0; j < kLinksPerResultsPage; ++j) {
        const long site = j + 1 < kLinksPerResultsPage ? resultsPage * kLinksPerResultsPage + j
                                                       : resultsPage * kLinksPerResultsPage / 2;
        links.push_back("http://" + SiteHost(site) + "/products/item-" + std::to_string(j) +
                        ".html?from=list#reviews");
    }
    return links;
}

// What every page of a site offers its crawl, as ContactLinks ranks it.
std::vector<ContactLink> ContactsOf(const std::string& pageUrl) {
    const size_t hostEnd = pageUrl.find('/', 7);
    const std::string origin = pageUrl.substr(0, hostEnd);
    return {{origin + "/contact-us.html", ContactKind::kContact},
            {origin + "/about/company.html", ContactKind::kAbout},
            {origin + "/", ContactKind::kHome},
            {origin + "/team/", ContactKind::kPeople},
            {origin + "/jobs/", ContactKind::kPeople}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PAGES\n", argv[0]);
        return 2;
    }
    const long wanted = std::atol(argv[1]);
    JobScheduler scheduler;
    PacingRules rules;
    rules.hosts.interval = std::chrono::milliseconds(1);  // the hosts are paced, and forgotten
    scheduler.Reset(rules, {kEngineBaidu});
    scheduler.CrawlSites(kSitePages);
    RobotsCache robots;
    const std::string robotsBody = "User-agent: *\nDisallow: /private/\nDisallow: /cart\n";

    long resultsPages = 0;
    long pages = 0;
    const JobScheduler::Source source = [&]() -> std::optional<SearchJob> {
        if (pages >= wanted) return std::nullopt;
        SearchJob job;
        job.engine = kEngineBaidu;
        job.url = CString("http://www.baidu.com/s?wd=k" + std::to_string(resultsPages));
        job.keyword = static_cast<int>(resultsPages++);
        job.origin = std::make_shared<const FindOrigin>(FindOrigin{kEngineBaidu, "k", {}, false});
        return job;
    };
    const std::atomic<bool> stop{false};
    auto page = [&](SearchJob job) {
        ++pages;
        if (job.depth > 1) {
            const std::optional<RobotsPlace> place = RobotsPlaceOf(job.url.view());
            if (place && !robots.Find(place->origin))
                robots.Put(place->origin, RobotsForAnswer(200, robotsBody));
        }
        if (job.depth == 1 && !scheduler.ClaimSite(job, job.url.view())) {
            scheduler.Finish(job);
            return;
        }
        scheduler.ContinueCrawl(job, ContactsOf(job.url.str()), true);
        scheduler.Finish(job);
    };
    while (std::optional<SearchJob> job = scheduler.Take(source, stop)) {
        if (job->kind == JobKind::kLinkedPage) {
            page(std::move(*job));
            continue;
        }
        for (SearchJob& mine : scheduler.AddLinked(*job, LinksOf(job->keyword))) page(std::move(mine));
    }
    std::printf("%ld %ld %zu %zu\n", PeakKib(), pages, scheduler.SitesReached(), robots.Hosts());
    return 0;
}
