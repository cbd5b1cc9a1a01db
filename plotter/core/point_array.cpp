/*
 * Owns the points as one C-library block: allocate starts afresh with zeroed points, while growTo
 * keeps the contents.
 */
#include "plotter/core/point_array.h"

#include <cstdlib>

namespace plotter {

PointArray::~PointArray() { release(); }

bool PointArray::allocate(std::size_t count) {
    release();
    if (failuresPending_ > 0) {
        --failuresPending_;
        return false;
    }
    // Asks for at least one point, since calloc may return null for zero; allocate(0) thus gives a
    // present array of capacity 0.
    data_ = static_cast<platform::Point*>(std::calloc(count == 0 ? 1 : count, sizeof(platform::Point)));
    if (data_ == nullptr) return false;
    capacity_ = count;
    return true;
}

bool PointArray::growTo(std::size_t count) {
    if (data_ != nullptr && count <= capacity_) return true;
    if (failuresPending_ > 0) {
        --failuresPending_;
        return false;
    }
    // Held apart until checked, because a failed realloc leaves the old block valid; added points
    // are not zeroed.
    void* grown = std::realloc(data_, count * sizeof(platform::Point));
    if (grown == nullptr) return false;
    data_ = static_cast<platform::Point*>(grown);
    capacity_ = count;
    return true;
}

void PointArray::release() {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
}

}  // namespace plotter
