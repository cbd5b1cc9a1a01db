#pragma once
// The records of the open data file, one 24-byte slot per day in a single
// block of memory, with the indexes every other part of the program asks
// about. The store keeps no rules of its own about those indexes: the reader
// and the editor set them (see data_file.h and recomputeExtremes below).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/file_lock.h"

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

    // Single fields of slot i, for passes over every record that need one or
    // two of them. Unchecked: i must lie in 0..capacityRecords()-1.
    std::int16_t spotsAt(int index) const { return field<std::int16_t>(index, kSpotsAt); }
    double fluxAt(int index) const { return field<double>(index, kFluxAt); }
    void setAveragesAt(int index, std::int16_t avSpots, std::int16_t avFlux) {
        unsigned char* p = slot(index);
        std::memcpy(p + kAvSpotsAt, &avSpots, sizeof avSpots);
        std::memcpy(p + kAvFluxAt, &avFlux, sizeof avFlux);
    }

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
    // The last read was a stagger plot's: it kept one line in staggerEvery
    // from the day staggerFrom on, so saving would write only those. 0: the
    // store holds every record read.
    int staggerEvery = 0;
    std::string staggerFrom;

    // The file the records were last read from or saved to (diskPath) as it
    // was then, so that a save can tell when another program changed it
    // meanwhile (see data_file_guard.h). Unknown for a store not read from a
    // file; declinedStamp is a newer version the user chose not to act on.
    std::string diskPath;
    platform::FileStamp diskStamp;
    platform::FileStamp declinedStamp;

private:
    // Record layout in the block: date[10], spots (int16), flux (double),
    // avSpots (int16), avFlux (int16): 24 bytes with no padding.
    static constexpr std::size_t kDateAt = 0;
    static constexpr std::size_t kSpotsAt = 10;
    static constexpr std::size_t kFluxAt = 12;
    static constexpr std::size_t kAvSpotsAt = 20;
    static constexpr std::size_t kAvFluxAt = 22;
    static_assert(kAvFluxAt + sizeof(std::int16_t) == kRecordBytes);

    unsigned char* slot(int index) const {
        return block_ + static_cast<std::size_t>(index) * kRecordBytes;
    }
    template <typename T>
    T field(int index, std::size_t at) const {
        T value;
        std::memcpy(&value, slot(index) + at, sizeof value);
        return value;
    }

    bool allocationRefused();

    unsigned char* block_ = nullptr;
    std::size_t size_ = 0;
    int failuresPending_ = 0;
};

// Inline: the reader, the averaging and the writers call these once a record.
inline bool RecordStore::readRecord(int index, SolarRecord& out) const {
    if (empty() || index < 0 || index > lastIndex) return false;
    // lastIndex is the caller's; never read past the block whatever it says.
    if (static_cast<std::size_t>(index) >= capacityRecords()) return false;
    const unsigned char* p = slot(index);
    std::memcpy(out.date.data(), p + kDateAt, out.date.size());
    out.date.back() = '\0';
    std::memcpy(&out.spots, p + kSpotsAt, sizeof out.spots);
    std::memcpy(&out.flux, p + kFluxAt, sizeof out.flux);
    std::memcpy(&out.avSpots, p + kAvSpotsAt, sizeof out.avSpots);
    std::memcpy(&out.avFlux, p + kAvFluxAt, sizeof out.avFlux);
    return true;
}

inline bool RecordStore::writeRecord(int index, const SolarRecord& record) {
    if (empty() || index < 0 || static_cast<std::size_t>(index) >= capacityRecords()) return false;
    unsigned char* p = slot(index);
    std::memcpy(p + kDateAt, record.date.data(), record.date.size());
    p[kDateAt + record.date.size() - 1] = '\0';
    std::memcpy(p + kSpotsAt, &record.spots, sizeof record.spots);
    std::memcpy(p + kFluxAt, &record.flux, sizeof record.flux);
    std::memcpy(p + kAvSpotsAt, &record.avSpots, sizeof record.avSpots);
    std::memcpy(p + kAvFluxAt, &record.avFlux, sizeof record.avFlux);
    return true;
}

// The extremes rule: tracks the highest and lowest sun spots and flux over
// records offered in index order; among equal values the later record wins.
class ExtremesTracker {
public:
    void offer(int index, const SolarRecord& record) {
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
