/*
 * Keeps one watcher it does not own in an atomic pointer, so threads can swap and read it.
 */
#include "system/file_system/held_file_watch.h"

#include <atomic>

namespace sys {
namespace {

std::atomic<HeldFileWatcher*> current{nullptr};

}  // namespace

void watchHeldFiles(HeldFileWatcher* watcher) { current.store(watcher); }

HeldFileWatcher* heldFileWatcher() { return current.load(); }

}  // namespace sys
