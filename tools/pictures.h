// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class QSaveFile;

// A line's pictures reach the disk whole and together or not at all: each is first written in
// full beside its target, and only when all of them are does any take its target's name.
namespace solve_tool {

/// One picture a line asks for, drawn and waiting to be written.
struct TPicture {
    /// What it shows, "diagram" or "panel", for messages.
    std::string_view name;
    /// Where it goes; the suffix names the format.
    std::string path;
    /// The drawing.
    QImage image;
};

/// Why the pictures were not written: which one failed and the system's reason.
struct TWriteFailure {
    /// Index of the picture that failed.
    std::size_t index;
    /// What went wrong, e.g. "No space left on device".
    std::string reason;
};

/// The lower-case format QImageWriter writes for path's suffix; empty when there is none.
QByteArray pictureFormat(std::string_view path);

/// The text after the last dot of path's last component; empty when there is none.
std::string_view pathSuffix(std::string_view path);

/// Pictures written in full beside their targets, not yet under their targets' names.
class TStagedPictures {
  public:
    /// Nothing staged.
    TStagedPictures();
    /// Discards whatever was staged and not committed.
    ~TStagedPictures();
    /// Not copied: each staged file is discarded once.
    TStagedPictures(const TStagedPictures &) = delete;
    /// Not copied: each staged file is discarded once.
    TStagedPictures &operator=(const TStagedPictures &) = delete;

    /// Writes every picture beside its target; the first failure, when one cannot be written.
    std::optional<TWriteFailure> stage(std::span<const TPicture> pictures);
    /// Names each staged picture in turn; when one fails, removes those named before it.
    std::optional<TWriteFailure> commit();

  private:
    std::vector<std::unique_ptr<QSaveFile>> FFiles;
};

/// Writes all of pictures or none; the failure when none were written.
std::optional<TWriteFailure> savePictures(std::span<const TPicture> pictures);

}  // namespace solve_tool
