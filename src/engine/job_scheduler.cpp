#include "engine/job_scheduler.h"

#include <algorithm>

#include "engine/seen_urls.h"
#include "engine/site_key.h"

// The linked pages of one results page: the page is finished once all of them are done.
struct LinkedPages {
    SearchJob resultsPage;  // without its own `from`
    int pending = 0;        // linked pages not done yet; the scheduler's lock
    bool cut = false;       // one of them was cut short
};

void JobScheduler::Reset(const PacingRules& rules, const std::vector<int>& engines) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_rules = rules;
        m_engines = {};
        for (int engine : engines)
            if (FindEngine(engine)) m_engines[static_cast<size_t>(engine)].inRun = true;
        m_exhausted = false;
        m_unfinished.clear();
        m_linked.clear();
        m_holders = 0;
        m_hosts.Reset(rules.hosts);
        m_seen.Clear();
        m_sites.Clear();
        m_sitesReached.store(0, std::memory_order_relaxed);
        m_sitePages.store(0, std::memory_order_relaxed);
    }
    m_changed.notify_all();
}

void JobScheduler::CrawlSites(int pagesPerSite) {
    m_sitePages.store(pagesPerSite, std::memory_order_relaxed);
}

void JobScheduler::WakeAll() {
    // Taken so that a worker between its check of the stop flag and its wait cannot miss this.
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_changed.notify_all();
}

bool JobScheduler::Ready(const EngineState& e, Clock::time_point now) const {
    return e.inRun && !e.givenUp && now >= e.pausedUntil && now >= e.nextSlot;
}

bool JobScheduler::AnyReady(Clock::time_point now) const {
    return std::any_of(m_engines.begin(), m_engines.end(),
                       [&](const EngineState& e) { return Ready(e, now); });
}

bool JobScheduler::AllGivenUp() const {
    bool any = false;
    for (const EngineState& e : m_engines) {
        if (!e.inRun) continue;
        if (!e.givenUp) return false;
        any = true;
    }
    return any;
}

// The set-aside job of a ready engine that the sequence gave first.
std::optional<SearchJob> JobScheduler::TakeSetAside(Clock::time_point now) {
    EngineState* best = nullptr;
    for (EngineState& e : m_engines)
        if (!e.setAside.empty() && Ready(e, now) &&
            (!best || e.setAside.front().serial < best->setAside.front().serial))
            best = &e;
    if (!best) return std::nullopt;
    SearchJob job = std::move(best->setAside.front());
    best->setAside.pop_front();
    return Reserve(std::move(job), now);
}

// The job goes out now: its engine's next slot is one interval, give or take the jitter, away.
SearchJob JobScheduler::Reserve(SearchJob job, Clock::time_point now) {
    job.sentAt = now;
    if (m_rules.interval.count() > 0) {
        std::uniform_real_distribution<double> spread(1.0 - m_rules.jitter, 1.0 + m_rules.jitter);
        const auto gap = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double, std::milli>(m_rules.interval.count() * spread(m_random)));
        State(job.engine).nextSlot = now + gap;
        job.gap = gap;
    }
    return job;
}

void JobScheduler::Skip(const SearchJob& job) {
    // Never asked for, so never finished: the progress file keeps pointing at its keyword.
    ++State(job.engine).skipped;
}

void JobScheduler::SetAside(EngineState& e, SearchJob job) {
    const auto at = std::upper_bound(
        e.setAside.begin(), e.setAside.end(), job.serial,
        [](uint64_t serial, const SearchJob& queued) { return serial < queued.serial; });
    e.setAside.insert(at, std::move(job));
}

void JobScheduler::HoldBack(EngineState& e, SearchJob job) {
    if (e.givenUp)
        Skip(job);
    else
        SetAside(e, std::move(job));
}

// When the earliest engine that has something to do may go again.
std::optional<JobScheduler::Clock::time_point> JobScheduler::NextChange() const {
    std::optional<Clock::time_point> earliest;
    for (const EngineState& e : m_engines) {
        if (!e.inRun || e.givenUp || (m_exhausted && e.setAside.empty())) continue;
        const Clock::time_point at = std::max(e.nextSlot, e.pausedUntil);
        if (!earliest || at < *earliest) earliest = at;
    }
    return earliest;
}

void JobScheduler::BeginHost(SearchJob& job, Clock::time_point now) {
    if (!m_hosts.On() || job.host == 0) return;
    job.hostGap =
        m_hosts.Begin(job.host, now, std::uniform_real_distribution<double>(0.0, 1.0)(m_random));
    job.hostBegun = true;
}

std::optional<SearchJob> JobScheduler::TakeLinked(Clock::time_point now,
                                                  Clock::time_point* wakeAt) {
    for (auto it = m_linked.begin(); it != m_linked.end(); ++it) {
        if (m_hosts.Ready(it->host, now)) {
            SearchJob job = std::move(*it);
            m_linked.erase(it);
            BeginHost(job, now);
            return job;
        }
        if (const std::optional<Clock::time_point> at = m_hosts.ReadyAt(it->host))
            *wakeAt = std::min(*wakeAt, *at);
    }
    return std::nullopt;
}

std::optional<SearchJob> JobScheduler::TryTake(const Source& source, Clock::time_point* wakeAt,
                                               bool* over) {
    for (;;) {
        const Clock::time_point now = Clock::now();
        Clock::time_point linkedAt = Clock::time_point::max();
        if (std::optional<SearchJob> job = TakeLinked(now, &linkedAt)) return job;
        if (std::optional<SearchJob> job = TakeSetAside(now)) return job;
        if (AllGivenUp()) m_exhausted = true;
        // A job is drawn only when some engine may go now, so the queues of engines that must
        // wait grow no further than to the next job of one that may not.
        if (!m_exhausted && AnyReady(now)) {
            std::optional<SearchJob> job = source();
            if (!job) {
                m_exhausted = true;
                continue;
            }
            job->serial = ++m_serial;
            m_unfinished.insert(job->keyword);
            EngineState& e = State(job->engine);
            if (!e.inRun || Ready(e, now)) return Reserve(std::move(*job), now);
            if (e.givenUp)
                Skip(*job);
            else
                e.setAside.push_back(std::move(*job));
            continue;
        }
        const std::optional<Clock::time_point> next = NextChange();
        // Linked pages whose hosts wait keep the worker: a request ending frees their host.
        if (!next && m_linked.empty()) {
            *over = true;
            return std::nullopt;
        }
        *wakeAt = std::min(next.value_or(Clock::time_point::max()), linkedAt);
        return std::nullopt;
    }
}

std::optional<SearchJob> JobScheduler::Take(const Source& source, const std::atomic<bool>& stop,
                                            bool* holding) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (holding && *holding) {
        *holding = false;
        // The last job held may have been what the workers waiting for the end waited for.
        if (--m_holders == 0) m_changed.notify_all();
    }
    for (;;) {
        if (stop.load()) return std::nullopt;
        Clock::time_point wakeAt{};
        bool over = false;
        if (std::optional<SearchJob> job = TryTake(source, &wakeAt, &over)) {
            if (holding) {
                *holding = true;
                ++m_holders;
            }
            return job;
        }
        // Over for this worker: nothing is set aside; a job another worker has in flight can still
        // be set aside again after a block, and that worker takes it itself. But a results page
        // in flight may yet queue its linked pages, and a site's page the next of its crawl, so a
        // worker that says what it holds stays while any other holds a job.
        if (over && (!holding || m_holders == 0)) return std::nullopt;
        if (over || wakeAt == Clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, wakeAt);
    }
}

bool JobScheduler::WaitForHost(SearchJob& job, const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!stop.load()) {
        const Clock::time_point now = Clock::now();
        if (m_hosts.Ready(job.host, now)) {
            BeginHost(job, now);
            return true;
        }
        if (const std::optional<Clock::time_point> at = m_hosts.ReadyAt(job.host))
            m_changed.wait_until(lock, *at);
        else
            m_changed.wait(lock);
    }
    return false;
}

SendTurn JobScheduler::WaitToSend(SearchJob& job, const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(m_mutex);
    EngineState& e = State(job.engine);
    // The last request only moves later and a pause only begins, so a wait that ends early just
    // looks again.
    while (!stop.load()) {
        const Clock::time_point now = Clock::now();
        if (e.inRun && (e.givenUp || now < e.pausedUntil)) {
            HoldBack(e, job);
            lock.unlock();
            m_changed.notify_all();  // a worker waiting for work may take it once the pause ends
            return SendTurn::kHeldBack;
        }
        const Clock::time_point due = e.lastSent + job.gap;
        if (job.gap.count() == 0 || now >= due) {
            e.lastSent = now;
            job.sentAt = now;
            return SendTurn::kGo;
        }
        m_changed.wait_until(lock, due);
    }
    return SendTurn::kStopped;
}

bool JobScheduler::Judge(const SearchJob& job, JobAnswer answer, BackOffNotice* notice) {
    if (notice) *notice = BackOffNotice();
    std::unique_lock<std::mutex> lock(m_mutex);
    EngineState& e = State(job.engine);
    if (!m_rules.backOff || !e.inRun || answer == JobAnswer::kNoAnswer) return false;
    // Sent before the last counted block was judged: its answer tells nothing about the engine
    // since then.
    const bool earlier = job.sentAt < e.pauseBegan;
    if (answer == JobAnswer::kAnswered) {
        if (!earlier) e.blocksInRow = 0;
        return false;
    }
    if (earlier) {
        // Asked again once the pause is over; once the engine is given up, left unfinished.
        if (!e.givenUp) SetAside(e, job);
        lock.unlock();
        m_changed.notify_all();
        return true;
    }
    ++e.blocksInRow;
    BackOffNotice told{BackOffNotice::kPaused, job.engine, {}, e.blocksInRow};
    if (e.givenUp) return false;
    const Clock::time_point now = Clock::now();
    e.pauseBegan = now;
    if (e.blocksInRow >= m_rules.giveUpAfter) {
        e.givenUp = true;
        for (const SearchJob& dropped : e.setAside) Skip(dropped);
        e.setAside.clear();
        told.kind = BackOffNotice::kGivenUp;
    } else {
        auto pause = m_rules.firstPause;
        for (int i = 1; i < e.blocksInRow && pause < m_rules.maxPause; ++i) pause *= 2;
        told.pause = std::min(pause, m_rules.maxPause);
        e.pausedUntil = std::max(e.pausedUntil, now + told.pause);
    }
    const bool again = !e.givenUp && !job.retry;
    if (again) {
        SearchJob retry = job;
        retry.retry = true;
        SetAside(e, std::move(retry));
    }
    lock.unlock();
    m_changed.notify_all();
    if (notice) *notice = told;
    return again;
}

void JobScheduler::GiveUp(const SearchJob& job, BackOffNotice* notice) {
    if (notice) *notice = BackOffNotice();
    std::unique_lock<std::mutex> lock(m_mutex);
    EngineState& e = State(job.engine);
    if (!e.inRun || e.givenUp) return;
    e.givenUp = true;
    ++e.blocksInRow;
    for (const SearchJob& dropped : e.setAside) Skip(dropped);
    e.setAside.clear();
    const BackOffNotice told{BackOffNotice::kGivenUp, job.engine, {}, e.blocksInRow};
    lock.unlock();
    m_changed.notify_all();
    if (notice) *notice = told;
}

std::vector<SearchJob> JobScheduler::AddLinked(const SearchJob& resultsPage,
                                               const std::vector<std::string>& links) {
    std::vector<SearchJob> overflow;
    // Keys and hosts are worked out before the lock is taken; a link that names no page the
    // engine would fetch keeps its own text as its key.
    std::vector<uint64_t> keys;
    std::vector<uint64_t> hosts;
    keys.reserve(links.size());
    hosts.reserve(links.size());
    for (const std::string& link : links) {
        const std::optional<std::string> key = VisitKey(link);
        keys.push_back(Hash64(key ? *key : link));
        hosts.push_back(HostKeyOf(link));
    }
    const std::vector<uint64_t> sites = SitesOf(resultsPage, links);
    auto group = std::make_shared<LinkedPages>();
    group->resultsPage = resultsPage;
    group->resultsPage.from.reset();
    std::shared_ptr<const FindOrigin> origin;
    std::shared_ptr<const FindOrigin> siteOrigin;
    if (resultsPage.origin) {
        FindOrigin linked = *resultsPage.origin;
        linked.linkedPage = true;
        origin = std::make_shared<const FindOrigin>(linked);
        linked.sitePage = true;
        siteOrigin = std::make_shared<const FindOrigin>(std::move(linked));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < links.size(); ++i) {
        if (!m_seen.Insert(keys[i])) continue;
        std::shared_ptr<SiteCrawl> crawl;
        if (const int pages = m_sitePages.load(std::memory_order_relaxed); pages > 0) {
            // A site another crawl of the run reached is left alone: that crawl stands for it.
            if (sites[i] != 0 && !ClaimLocked(sites[i])) continue;
            crawl = std::make_shared<SiteCrawl>(pages, sites[i], siteOrigin);
        }
        ++group->pending;
        SearchJob job;
        job.kind = JobKind::kLinkedPage;
        job.url = CString(links[i]);
        job.host = hosts[i];
        job.engine = resultsPage.engine;
        job.page = resultsPage.page;
        job.keyword = resultsPage.keyword;
        job.depth = resultsPage.depth + 1;
        job.origin = origin;
        job.from = group;
        job.crawl = std::move(crawl);
        if (m_linked.size() < kMaxQueuedLinkedPages)
            m_linked.push_back(std::move(job));
        else
            overflow.push_back(std::move(job));
    }
    if (group->pending == 0) MarkFinished(group->resultsPage);
    if (static_cast<int>(overflow.size()) < group->pending) m_changed.notify_all();
    return overflow;
}

// The site of each link, for site mode (0 for none, when sites are not crawled or the link is on
// the engine's own site: its forwarding links, whose site is known only where they lead).
std::vector<uint64_t> JobScheduler::SitesOf(const SearchJob& resultsPage,
                                            const std::vector<std::string>& links) const {
    if (m_sitePages.load(std::memory_order_relaxed) == 0)
        return std::vector<uint64_t>(links.size(), 0);
    const std::optional<std::string> engineSite = SiteKeyOfUrl(resultsPage.url.view());
    std::vector<uint64_t> sites;
    sites.reserve(links.size());
    for (const std::string& link : links) {
        const std::optional<std::string> site = SiteKeyOfUrl(link);
        sites.push_back(site && site != engineSite ? Hash64(*site) : 0);
    }
    return sites;
}

bool JobScheduler::ClaimSite(SearchJob& page, std::string_view finalUrl) {
    if (!page.crawl) return false;
    const std::optional<std::string> site = SiteKeyOfUrl(finalUrl);
    if (!site) return false;
    const uint64_t hash = Hash64(*site);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (page.crawl->site == hash) return true;
    if (!ClaimLocked(hash)) return false;
    page.crawl->site = hash;
    return true;
}

void JobScheduler::ContinueCrawl(const SearchJob& page, const std::vector<ContactLink>& links,
                                 bool fetched) {
    if (!page.crawl || !page.from) return;
    SiteCrawl& crawl = *page.crawl;
    // A page that redirected off the site ranked links of another site: they are not followed.
    // The crawl's site was set by this worker (ClaimSite), or before its page was queued.
    std::vector<ContactLink> onSite;
    for (const ContactLink& link : links) {
        const std::optional<std::string> site = SiteKeyOfUrl(link.url);
        if (site && Hash64(*site) == crawl.site) onSite.push_back(link);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!fetched) crawl.GiveBack();
        crawl.Offer(onSite);
        std::optional<std::string> next;
        for (;;) {
            next = crawl.Take();
            if (!next) return;
            const std::optional<std::string> key = VisitKey(*next);
            if (key && m_seen.Insert(Hash64(*key))) break;
            crawl.GiveBack();
        }
        SearchJob job;
        job.kind = JobKind::kLinkedPage;
        job.url = CString(*next);
        job.host = HostKeyOf(*next);
        job.engine = page.engine;
        job.page = page.page;
        job.keyword = page.keyword;
        job.depth = page.depth + 1;
        job.origin = crawl.origin;
        job.from = page.from;
        job.crawl = page.crawl;
        ++page.from->pending;
        m_linked.push_back(std::move(job));
    }
    m_changed.notify_all();
}

bool JobScheduler::ClaimLocked(uint64_t site) {
    if (!m_sites.Insert(site)) return false;
    m_sitesReached.fetch_add(1, std::memory_order_relaxed);
    return true;
}

size_t JobScheduler::SitesReached() const {
    return m_sitesReached.load(std::memory_order_relaxed);
}

void JobScheduler::SentToHost(const SearchJob& job) {
    if (!job.hostBegun) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hosts.Sent(job.host, Clock::now(), job.hostGap);
}

void JobScheduler::EndHostRequest(SearchJob& job) {
    if (!job.hostBegun) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hosts.End(job.host);
        job.hostBegun = false;
    }
    m_changed.notify_all();
}

void JobScheduler::MarkFinished(const SearchJob& resultsPage) {
    const auto it = m_unfinished.find(resultsPage.keyword);
    if (it != m_unfinished.end()) m_unfinished.erase(it);
}

void JobScheduler::Done(const SearchJob& job, bool complete) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (job.hostBegun) m_hosts.End(job.host);
        if (!job.from) {
            // A results page whose links are queued is finished by the last of them.
            if (complete) MarkFinished(job);
        } else {
            LinkedPages& group = *job.from;
            group.cut = group.cut || !complete;
            if (--group.pending == 0 && !group.cut) MarkFinished(group.resultsPage);
        }
    }
    // A worker waiting for this host, or for any job at all, may go now.
    if (job.hostBegun) m_changed.notify_all();
}

std::optional<int> JobScheduler::EarliestUnfinishedKeyword() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_unfinished.empty()) return std::nullopt;
    return *m_unfinished.begin();
}

int JobScheduler::Skipped(int engine) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindEngine(engine) ? m_engines[static_cast<size_t>(engine)].skipped : 0;
}

bool JobScheduler::GivenUp(int engine) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return FindEngine(engine) && m_engines[static_cast<size_t>(engine)].givenUp;
}
