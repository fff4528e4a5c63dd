/*
 * Keeps the secret in one heap buffer of size + 1 bytes, NUL-terminated for c_str. A move hands
 * the buffer over and leaves the source empty. wipe, the move assignment and the destructor zero
 * the whole buffer, terminator included, before freeing it.
 */
#include "core/util/secret_text.h"

#include <sodium.h>

#include <cstring>

namespace kh::util {

void wipeMemory(void* data, std::size_t size) {
    if (data && size)
        sodium_memzero(data, size);
}

SecretText::SecretText(const char* data, std::size_t size)
    : data_(std::make_unique<char[]>(size + 1))
    , size_(size) {
    if (size)
        std::memcpy(data_.get(), data, size);
    data_[size] = '\0';
}

SecretText::SecretText(SecretText&& other) noexcept
    : data_(std::move(other.data_))
    , size_(other.size_) {
    other.size_ = 0;
}

SecretText& SecretText::operator=(SecretText&& other) noexcept {
    if (this != &other) {
        wipe();
        data_ = std::move(other.data_);
        size_ = other.size_;
        other.size_ = 0;
    }
    return *this;
}

void SecretText::wipe() {
    if (data_)
        wipeMemory(data_.get(), size_ + 1);
    data_.reset();
    size_ = 0;
}

} // namespace kh::util
