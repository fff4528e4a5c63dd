// A password on its way to the system: one fixed buffer that is wiped when it is no longer
// needed, never copied, and never shown in text form.
#pragma once

#include <cstddef>
#include <memory>

namespace kh::util {

// Overwrites `size` bytes at `data` in a way the compiler may not leave out.
void wipeMemory(void* data, std::size_t size);

class SecretText {
public:
    SecretText() = default;
    SecretText(const char* data, std::size_t size);
    ~SecretText() { wipe(); }
    SecretText(SecretText&& other) noexcept;
    SecretText& operator=(SecretText&& other) noexcept;
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;

    // NUL-terminated, for C interfaces; "" once wiped.
    const char* c_str() const { return data_ ? data_.get() : ""; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void wipe();

private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
};

} // namespace kh::util
