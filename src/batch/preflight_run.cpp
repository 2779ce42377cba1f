/*
 * Spreads pre-flight checks over threads that take item indexes from a shared atomic counter.
 * Results land in slots under a mutex, and the thread that fills the front slot hands over every
 * finished result in list order. Because of this, report is called in order and never by two
 * threads at once.
 */
#include "batch/preflight_run.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

namespace zamo {
namespace {

// An empty profile name means every profile; a name that matches none gives an empty list.
std::vector<MarketplaceProfile> ProfilesFor(const CheckItem& item, const std::vector<MarketplaceProfile>& profiles) {
    if (item.profile.empty()) return profiles;
    std::vector<MarketplaceProfile> only;
    for (const MarketplaceProfile& p : profiles)
        if (p.name == item.profile) only.push_back(p);
    return only;
}

}  // namespace

Verdict CheckPictures(const std::vector<CheckItem>& items, const std::vector<MarketplaceProfile>& profiles, int workers,
                      const std::function<void(const PictureCheck&)>& report) {
    if (workers <= 0) workers = int(std::max(1u, std::thread::hardware_concurrency()));
    // There are never more threads than items, and always at least one: 3 items with 8 workers run
    // 3 threads, the caller's included.
    workers = std::min<int>(workers, int(std::max<std::size_t>(1, items.size())));
    std::vector<std::optional<PictureCheck>> done(items.size());
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::size_t reported = 0;
    Verdict worst = Verdict::Pass;
    auto work = [&] {
        for (std::size_t i = next++; i < items.size(); i = next++) {
            const std::vector<MarketplaceProfile> apply = ProfilesFor(items[i], profiles);
            // A file made for a profile not asked about is not read.
            PictureCheck check = apply.empty() ? PictureCheck{} : CheckPicture(items[i].path, apply);
            check.source = items[i].source;
            const std::lock_guard<std::mutex> lock(mutex);
            worst = std::max(worst, check.verdict);
            done[i] = std::move(check);
            // Hand over everything now complete in front of the list.
            for (; reported < done.size() && done[reported]; ++reported) {
                // An item with no profiles gets an empty check and is not reported, but its slot
                // is still filled, so later items are not held back.
                if (!done[reported]->profiles.empty()) report(*done[reported]);
                done[reported].reset();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    return worst;
}

}  // namespace zamo
