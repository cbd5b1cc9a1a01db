#pragma once
// The records of the open data file, one 24-byte slot per day in a single
// block of memory, with the indexes every other part of the program asks
// about. The store keeps no rules of its own about those indexes: the reader
// and the editor set them (see data_file.h and recomputeExtremes below).

#include <cstddef>
#include <cstdint>

#include "plotter/core/solar_record.h"

namespace plotter {

class RecordStore {
public:
    RecordStore() = default;
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Replaces an empty store by a zero-filled block of that many bytes.
    // False when the memory cannot be had (the store stays empty) or when
    // the store already has a block.
    bool allocate(std::size_t capacityBytes);
    // Frees the block; the store is empty afterwards. lastIndex is the caller's.
    void releaseStore();
    bool empty() const { return block_ == nullptr; }

    // Copies record i out whole; false (nothing copied) when the store is
    // empty or i is outside 0..lastIndex.
    bool readRecord(int index, SolarRecord& out) const;
    // Copies the record into slot i; false when the store is empty or i is
    // outside 0..capacity-1. Does not change lastIndex.
    bool writeRecord(int index, const SolarRecord& record);

    std::size_t capacityBytes() const { return empty() ? 0 : size_; }
    std::size_t capacityRecords() const { return capacityBytes() / kRecordBytes; }

    // Enlarges the block to at least newSizeBytes, keeping every byte in it.
    // On failure the block, its records and every value stay as they were.
    bool growTo(std::size_t newSizeBytes);

    // Makes the next `count` allocations (allocate, growTo) fail, as a short
    // memory would. For tests.
    void failNextAllocations(int count) { failuresPending_ = count; }

    std::int16_t lastIndex = 0;
    std::int16_t closeEnd = 0;
    std::int16_t hiSpotsIndex = -1;
    std::int16_t loSpotsIndex = -1;
    std::int16_t hiFluxIndex = -1;
    std::int16_t loFluxIndex = -1;
    bool fileChanged = false;
    // The last read kept only the first kMaxRecords records of a longer file,
    // so saving over that file would lose the rest.
    bool cutShort = false;

private:
    bool allocationRefused();

    unsigned char* block_ = nullptr;
    std::size_t size_ = 0;
    int failuresPending_ = 0;
};

// The extremes rule: tracks the highest and lowest sun spots and flux over
// records offered in index order; among equal values the later record wins.
class ExtremesTracker {
public:
    void offer(int index, const SolarRecord& record);
    // Writes the four indexes (−1 where nothing qualified) into the store.
    void applyTo(RecordStore& store) const;

private:
    int loSpots_ = 9999;
    int hiSpots_ = 0;
    double loFlux_ = 9999.0;
    double hiFlux_ = 0.0;
    std::int16_t hiSpotsIndex_ = -1;
    std::int16_t loSpotsIndex_ = -1;
    std::int16_t hiFluxIndex_ = -1;
    std::int16_t loFluxIndex_ = -1;
};

// Runs the extremes rule over records 0..lastIndex (the editor's after-edit pass).
void recomputeExtremes(RecordStore& store);

// The most records a store holds: lastIndex is signed 16-bit.
constexpr int kMaxRecords = 32767;

}  // namespace plotter
