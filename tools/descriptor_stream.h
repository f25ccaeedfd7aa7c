// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <streambuf>

// Standard input and output straight on their descriptors, so that the tool learns the system's
// reason when they fail and can say it.
namespace solve_tool {

/// Bytes a descriptor stream holds between system calls.
inline constexpr std::size_t descriptorBufferBytes = 65536;

/// Opens /dev/null on each of descriptors 0 to 2 that is closed; false when it cannot.
bool openStandardDescriptors();

/// Reads a file descriptor for an istream and keeps the error that ended the reading.
class TDescriptorReader : public std::streambuf {
  public:
    /// Reads fd, which the caller keeps open.
    explicit TDescriptorReader(int fd) : FFd(fd) {}
    /// errno of the read that failed; 0 while none has.
    int error() const { return FError; }

  protected:
    /// Refills the buffer; end of file at the end of the input or after an error.
    int_type underflow() override;

  private:
    int FFd;
    int FError = 0;
    bool FEnded = false;
    std::array<char, descriptorBufferBytes> FBuffer{};
};

/// Writes to a file descriptor for an ostream, keeping the error of the first failed write.
class TDescriptorWriter : public std::streambuf {
  public:
    /// Writes to fd, which the caller keeps open.
    explicit TDescriptorWriter(int fd);
    /// errno of the write that failed; 0 while none has.
    int error() const { return FError; }

  protected:
    /// Writes the full buffer out, then takes c.
    int_type overflow(int_type c) override;
    /// Writes the buffer out; -1 when that fails.
    int sync() override;

  private:
    /// Writes everything buffered, retrying short and interrupted writes; false on an error.
    bool drain();

    int FFd;
    int FError = 0;
    std::array<char, descriptorBufferBytes> FBuffer{};
};

}  // namespace solve_tool
