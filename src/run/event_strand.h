// The events of a run on their way to its listener: queued by the thread that makes them, in the
// order they are made, and delivered one at a time by the run's threads, each taking what is
// queued when its turn comes, with no lock but the turn's held while the listener runs (see
// run_listener.h).
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "run/run_listener.h"

class EventStrand {
public:
    struct Workers {
        int running = 0;
    };
    struct Started {
        JobNote job;
    };
    struct Done {
        JobNote job;
    };
    struct OutputFailure {
        std::string place;
    };
    struct Counts {};
    // The next `count` finds of the queue's list of finds.
    struct Finds {
        size_t count = 0;
    };
    using Event = std::variant<Workers, Started, Done, Finds, BackOffNotice, OutputFailure, Counts,
                               RunSummary>;

    // `counts` gives the run's counts as they stand when a Counts event is delivered.
    EventStrand(RunListener* listener, std::function<RunCounts()> counts);

    // Queues an event; the caller delivers it (Deliver) once it holds no lock of its own.
    void Post(Event event);
    // Queues a find; finds queued one after another are delivered together.
    void Post(Find find);
    // Queues the change in the number of running workers, counted here so that the numbers come
    // in the order of the changes.
    void PostWorkers(int delta);
    // Delivers what is queued. While another thread delivers, it waits for it, then delivers
    // what was queued meanwhile; it returns at once when another thread has taken everything
    // queued, this thread's events included. Finds queued by many threads while one delivers
    // thus reach the listener in one batch, and a thread that finds faster than the listener
    // takes its finds waits here, where it holds no lock, instead of queueing without end.
    void Deliver();
    // Delivers what is queued and returns once nothing is queued or being delivered.
    void DeliverAll();

private:
    // Takes what is queued for sending; false when nothing is. Called holding m_sendMutex.
    bool TakeQueue();
    // Sends what was taken, holding m_sendMutex but not m_mutex.
    void SendTaken();
    void Send(const Event& event, size_t& nextFind) const;

    RunListener* const m_listener;
    const std::function<RunCounts()> m_counts;
    std::mutex m_sendMutex;  // held by the thread delivering; taken before m_mutex
    std::mutex m_mutex;
    std::vector<Event> m_queue;
    std::vector<Find> m_finds;  // of the Finds events queued, in their order
    // The events queued: written under m_mutex, read without it by a thread that only looks
    // whether anything is left for it to deliver.
    std::atomic<size_t> m_queued{0};
    int m_running = 0;
    // What the delivering thread sends, swapped with the queue: the two pairs of vectors keep
    // their room, so a flood of events is queued without an allocation each. m_sendMutex.
    std::vector<Event> m_sending;
    std::vector<Find> m_sendingFinds;
};
