#include "engine/job_scheduler.h"

#include <algorithm>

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
    }
    m_changed.notify_all();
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

std::optional<SearchJob> JobScheduler::TryTake(const Source& source, Clock::time_point* wakeAt,
                                               bool* over) {
    for (;;) {
        if (!m_linked.empty()) {
            SearchJob job = std::move(m_linked.front());
            m_linked.pop_front();
            return job;
        }
        const Clock::time_point now = Clock::now();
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
        if (!next) {
            *over = true;
            return std::nullopt;
        }
        *wakeAt = *next;
        return std::nullopt;
    }
}

std::optional<SearchJob> JobScheduler::Take(const Source& source, const std::atomic<bool>& stop) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        if (stop.load()) return std::nullopt;
        Clock::time_point wakeAt{};
        bool over = false;
        if (std::optional<SearchJob> job = TryTake(source, &wakeAt, &over)) return job;
        // Over for this worker: nothing is set aside; a job another worker has in flight can still
        // be set aside again after a block, and that worker takes it itself.
        if (over) return std::nullopt;
        m_changed.wait_until(lock, wakeAt);
    }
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
    if (links.empty()) return overflow;
    auto group = std::make_shared<LinkedPages>();
    group->resultsPage = resultsPage;
    group->resultsPage.from.reset();
    group->pending = static_cast<int>(links.size());
    std::shared_ptr<const FindOrigin> origin;
    if (resultsPage.origin) {
        FindOrigin linked = *resultsPage.origin;
        linked.linkedPage = true;
        origin = std::make_shared<const FindOrigin>(std::move(linked));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const std::string& link : links) {
        SearchJob job;
        job.kind = JobKind::kLinkedPage;
        job.url = CString(link);
        job.engine = resultsPage.engine;
        job.page = resultsPage.page;
        job.keyword = resultsPage.keyword;
        job.depth = resultsPage.depth + 1;
        job.origin = origin;
        job.from = group;
        if (m_linked.size() < kMaxQueuedLinkedPages)
            m_linked.push_back(std::move(job));
        else
            overflow.push_back(std::move(job));
    }
    if (overflow.size() < links.size()) m_changed.notify_all();
    return overflow;
}

void JobScheduler::MarkFinished(const SearchJob& resultsPage) {
    const auto it = m_unfinished.find(resultsPage.keyword);
    if (it != m_unfinished.end()) m_unfinished.erase(it);
}

void JobScheduler::Done(const SearchJob& job, bool complete) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!job.from) {
        // A results page whose links are queued is finished by the last of them.
        if (complete) MarkFinished(job);
        return;
    }
    LinkedPages& group = *job.from;
    group.cut = group.cut || !complete;
    if (--group.pending == 0 && !group.cut) MarkFinished(group.resultsPage);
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
