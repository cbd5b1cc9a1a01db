/*
 * Manages the block behind the records and rebuilds the extremes from it. Freeing and growing both
 * pass the block's current size, so block_ and size_ must change together.
 */
#include "plotter/core/record_store.h"

#include "platform/large_block.h"

namespace plotter {

RecordStore::~RecordStore() { releaseStore(); }

bool RecordStore::allocationRefused() {
    if (failuresPending_ > 0) {
        --failuresPending_;
        return true;
    }
    return false;
}

bool RecordStore::allocate(std::size_t capacityBytes) {
    // The refusal test comes last, so a call rejected for other reasons does not use up a pending
    // failure.
    if (block_ != nullptr || capacityBytes == 0 || allocationRefused()) return false;
    block_ = static_cast<unsigned char*>(platform::allocateZeroedBlock(capacityBytes));
    if (block_ == nullptr) return false;
    size_ = capacityBytes;
    return true;
}

void RecordStore::releaseStore() {
    platform::freeZeroedBlock(block_, size_);
    block_ = nullptr;
    size_ = 0;
}

bool RecordStore::growTo(std::size_t newSizeBytes) {
    if (empty()) return false;
    if (newSizeBytes <= size_) return true;
    if (allocationRefused()) return false;
    void* grown = platform::growZeroedBlock(block_, size_, newSizeBytes);
    if (grown == nullptr) return false;  // the old block is kept
    block_ = static_cast<unsigned char*>(grown);
    size_ = newSizeBytes;
    return true;
}

void ExtremesTracker::applyTo(RecordStore& store) const {
    store.hiSpotsIndex = hiSpotsIndex_;
    store.loSpotsIndex = loSpotsIndex_;
    store.hiFluxIndex = hiFluxIndex_;
    store.loFluxIndex = loFluxIndex_;
}

void recomputeExtremes(RecordStore& store) {
    ExtremesTracker tracker;
    SolarRecord record;
    // The bound is inclusive: lastIndex 0 still visits slot 0. In an empty store readRecord fails,
    // leaving all four indexes -1. Spots 5, 9, 9 give low index 0 and high index 2.
    for (int i = 0; i <= store.lastIndex; ++i) {
        if (store.readRecord(i, record)) tracker.offer(i, record);
    }
    tracker.applyTo(store);
}

}  // namespace plotter
