#include "toolkit/ofThread.h"

#include "toolkit/ofLog.h"

ofThread::~ofThread() { waitForThread(true); }

void ofThread::joinIfDone() {
    // The body may have ended on its own (its flag cleared); its std::thread must
    // still be joined before another can take its place.
    if (worker.joinable()) worker.join();
}

void ofThread::startThread(bool /*blocking*/, bool /*verbose*/) {
    std::lock_guard<std::mutex> guard(controlLock);
    if (threadRunning.load()) {
        ofLogModule(OF_LOG_WARNING, "ofThread", "startThread: thread already running");
        return;
    }
    joinIfDone();
    threadRunning.store(true);
    worker = std::thread([this] {
        threadedFunction();
        threadRunning.store(false);
    });
}

void ofThread::stopThread() { threadRunning.store(false); }

void ofThread::waitForThread(bool stop) {
    std::lock_guard<std::mutex> guard(controlLock);
    if (stop) threadRunning.store(false);
    if (worker.joinable()) {
        if (worker.get_id() == std::this_thread::get_id()) return;  // never join oneself
        worker.join();
    }
}
