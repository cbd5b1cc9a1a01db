#include "plotter/core/record_store.h"

#include <cstdlib>
#include <cstring>

namespace plotter {

namespace {

// Record layout in the block: date[10], spots (int16), flux (double),
// avSpots (int16), avFlux (int16): 24 bytes with no padding.
constexpr std::size_t kDateAt = 0;
constexpr std::size_t kSpotsAt = 10;
constexpr std::size_t kFluxAt = 12;
constexpr std::size_t kAvSpotsAt = 20;
constexpr std::size_t kAvFluxAt = 22;
static_assert(kAvFluxAt + sizeof(std::int16_t) == kRecordBytes);

}  // namespace

RecordStore::~RecordStore() { releaseStore(); }

bool RecordStore::allocationRefused() {
    if (failuresPending_ > 0) {
        --failuresPending_;
        return true;
    }
    return false;
}

bool RecordStore::allocate(std::size_t capacityBytes) {
    if (block_ != nullptr || capacityBytes == 0 || allocationRefused()) return false;
    block_ = static_cast<unsigned char*>(std::calloc(capacityBytes, 1));
    if (block_ == nullptr) return false;
    size_ = capacityBytes;
    return true;
}

void RecordStore::releaseStore() {
    std::free(block_);
    block_ = nullptr;
    size_ = 0;
}

bool RecordStore::readRecord(int index, SolarRecord& out) const {
    if (empty() || index < 0 || index > lastIndex) return false;
    // lastIndex is the caller's; never read past the block whatever it says.
    if (static_cast<std::size_t>(index) >= capacityRecords()) return false;
    const unsigned char* p = block_ + static_cast<std::size_t>(index) * kRecordBytes;
    std::memcpy(out.date.data(), p + kDateAt, out.date.size());
    out.date.back() = '\0';
    std::memcpy(&out.spots, p + kSpotsAt, sizeof out.spots);
    std::memcpy(&out.flux, p + kFluxAt, sizeof out.flux);
    std::memcpy(&out.avSpots, p + kAvSpotsAt, sizeof out.avSpots);
    std::memcpy(&out.avFlux, p + kAvFluxAt, sizeof out.avFlux);
    return true;
}

bool RecordStore::writeRecord(int index, const SolarRecord& record) {
    if (empty() || index < 0 || static_cast<std::size_t>(index) >= capacityRecords()) return false;
    unsigned char* p = block_ + static_cast<std::size_t>(index) * kRecordBytes;
    std::memcpy(p + kDateAt, record.date.data(), record.date.size());
    p[kDateAt + record.date.size() - 1] = '\0';
    std::memcpy(p + kSpotsAt, &record.spots, sizeof record.spots);
    std::memcpy(p + kFluxAt, &record.flux, sizeof record.flux);
    std::memcpy(p + kAvSpotsAt, &record.avSpots, sizeof record.avSpots);
    std::memcpy(p + kAvFluxAt, &record.avFlux, sizeof record.avFlux);
    return true;
}

bool RecordStore::growTo(std::size_t newSizeBytes) {
    if (empty()) return false;
    if (newSizeBytes <= size_) return true;
    if (allocationRefused()) return false;
    void* grown = std::realloc(block_, newSizeBytes);
    if (grown == nullptr) return false;  // realloc keeps the old block
    block_ = static_cast<unsigned char*>(grown);
    size_ = newSizeBytes;
    return true;
}

void ExtremesTracker::offer(int index, const SolarRecord& record) {
    const auto i = static_cast<std::int16_t>(index);
    if (record.spots <= loSpots_) {
        loSpots_ = record.spots;
        loSpotsIndex_ = i;
    }
    if (record.spots >= hiSpots_) {
        hiSpots_ = record.spots;
        hiSpotsIndex_ = i;
    }
    if (record.flux <= loFlux_) {
        loFlux_ = record.flux;
        loFluxIndex_ = i;
    }
    if (record.flux >= hiFlux_) {
        hiFlux_ = record.flux;
        hiFluxIndex_ = i;
    }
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
    for (int i = 0; i <= store.lastIndex; ++i) {
        if (store.readRecord(i, record)) tracker.offer(i, record);
    }
    tracker.applyTo(store);
}

}  // namespace plotter
