#pragma once
// A text of a script entry (a file's source or target path): a small,
// immutable string that holds up to 23 bytes in itself and only a longer one
// on the heap. A script can name 65,536 files; their paths, like
// "%I\DATA00001.DA_", are mostly just past std::string's 15-byte buffer, so
// that std::string would make two allocations per file, and a FileEntry of
// two of them would be 72 bytes instead of 56.

#include <cstddef>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace install {

class EntryText {
public:
    EntryText() noexcept { setInline(0); }
    // Implicit, as a std::string converts: entries are built from views,
    // texts and literals alike.
    EntryText(std::string_view text) {
        if (text.size() <= kInline) {
            if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
            setInline(text.size());
        } else {
            char* data = new char[text.size()];
            std::memcpy(data, text.data(), text.size());
            std::memcpy(bytes_, &data, sizeof data);
            const std::size_t size = text.size();
            std::memcpy(bytes_ + sizeof data, &size, sizeof size);
            bytes_[kTag] = kOnHeap;
        }
    }
    EntryText(const char* text) : EntryText(std::string_view{text}) {}
    EntryText(const std::string& text) : EntryText(std::string_view{text}) {}
    EntryText(const EntryText& other) : EntryText(other.view()) {}
    EntryText(EntryText&& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        other.setInline(0);
    }
    EntryText& operator=(EntryText other) noexcept {
        std::swap(bytes_, other.bytes_);
        return *this;
    }
    ~EntryText() {
        if (onHeap()) delete[] heapData();
    }

    std::string_view view() const noexcept {
        if (onHeap()) {
            std::size_t size;
            std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
            return {heapData(), size};
        }
        return {reinterpret_cast<const char*>(bytes_), kInline - bytes_[kTag]};
    }
    operator std::string_view() const noexcept { return view(); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return view().empty(); }

    friend bool operator==(const EntryText& a, const EntryText& b) noexcept { return a.view() == b.view(); }
    friend bool operator==(const EntryText& a, std::string_view b) noexcept { return a.view() == b; }
    // Texts of the other kinds compare as views, not as new EntryTexts.
    friend bool operator==(const EntryText& a, const char* b) noexcept { return a.view() == b; }
    friend bool operator==(const EntryText& a, const std::string& b) noexcept { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const EntryText& text);

private:
    static constexpr std::size_t kInline = 23;
    static constexpr std::size_t kTag = 23;
    // The last byte: kInline - size for a text held here (so 0, as after a
    // C string, when all 23 bytes are used), else kOnHeap; on the heap the
    // first bytes hold the pointer and the size.
    static constexpr unsigned char kOnHeap = 0x80;

    bool onHeap() const noexcept { return bytes_[kTag] == kOnHeap; }
    char* heapData() const noexcept {
        char* data;
        std::memcpy(&data, bytes_, sizeof data);
        return data;
    }
    void setInline(std::size_t size) noexcept { bytes_[kTag] = static_cast<unsigned char>(kInline - size); }

    alignas(8) unsigned char bytes_[24];
};

}  // namespace install
