// A text cell of exactly N bytes: zero bytes until assigned, then the text cut or filled with
// blanks on the right.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace text {

template <std::size_t N>
class FixedCell {
 public:
  static constexpr std::size_t kWidth = N;

  // N zero bytes.
  FixedCell() = default;
  explicit FixedCell(std::string_view text) { assign(text); }

  // Copies the first min(N, length) bytes of `text` to the front and fills the rest with blanks.
  void assign(std::string_view text) {
    std::size_t count = std::min(N, text.size());
    std::copy_n(text.data(), count, bytes_.data());
    std::fill(bytes_.begin() + count, bytes_.end(), ' ');
  }

  // All N bytes, trailing blanks and zero bytes included.
  std::string_view text() const { return std::string_view(bytes_.data(), N); }

  void swap(FixedCell& other) noexcept { bytes_.swap(other.bytes_); }

  friend bool operator==(const FixedCell&, const FixedCell&) = default;

 private:
  std::array<char, N> bytes_{};
};

template <std::size_t N>
void swap(FixedCell<N>& a, FixedCell<N>& b) noexcept {
  a.swap(b);
}

}  // namespace text
