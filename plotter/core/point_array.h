#pragma once
// The one array of points that every series of every pane is built into.
// The data file reader allocates it after a read (lastIndex + 5 points);
// the chart fills it. It is never shrunk while a file is loaded.

#include <cstddef>

#include "platform/canvas.h"

namespace plotter {

class PointArray {
public:
    PointArray() = default;
    ~PointArray();
    PointArray(const PointArray&) = delete;
    PointArray& operator=(const PointArray&) = delete;

    // Replaces the array by one of `count` points; false when the memory
    // cannot be had (the array is then none).
    bool allocate(std::size_t count);
    // Enlarges the array to at least `count` points keeping its contents;
    // false leaves it as it was.
    bool growTo(std::size_t count);
    void release();

    bool present() const { return data_ != nullptr; }
    std::size_t capacity() const { return capacity_; }
    platform::Point* data() { return data_; }
    const platform::Point* data() const { return data_; }
    platform::Point& operator[](std::size_t i) { return data_[i]; }
    const platform::Point& operator[](std::size_t i) const { return data_[i]; }

    // Makes the next `count` allocations fail. For tests.
    void failNextAllocations(int count) { failuresPending_ = count; }

private:
    platform::Point* data_ = nullptr;
    std::size_t capacity_ = 0;
    int failuresPending_ = 0;
};

}  // namespace plotter
