#pragma once
// Work over record numbers split across a few threads. Internal to the
// engine.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace kemto::xbase::detail {

// Runs fn over [0, n) in slices on a few threads (at most `threads`);
// exceptions come back to the caller. Small jobs run on the calling thread.
inline void parallelFor(uint32_t n, const std::function<void(uint32_t, uint32_t)>& fn, uint32_t minSlice = 8192,
                        uint32_t threads = 4)
{
    const uint32_t cores = std::max(1u, std::min(threads, std::thread::hardware_concurrency()));
    const uint32_t slices = std::min(cores, minSlice ? std::max(1u, n / minSlice) : n);
    if (slices <= 1) {
        fn(0, n);
        return;
    }
    std::vector<std::thread> workers;
    std::vector<std::exception_ptr> errors(slices);
    for (uint32_t s = 0; s < slices; ++s) {
        const uint32_t from = static_cast<uint32_t>(static_cast<uint64_t>(n) * s / slices);
        const uint32_t to = static_cast<uint32_t>(static_cast<uint64_t>(n) * (s + 1) / slices);
        workers.emplace_back([&, s, from, to] {
            try {
                fn(from, to);
            } catch (...) {
                errors[s] = std::current_exception();
            }
        });
    }
    for (auto& w : workers)
        w.join();
    // The first slice's failure is the one with the lowest record number.
    for (auto& e : errors)
        if (e)
            std::rethrow_exception(e);
}

} // namespace kemto::xbase::detail
