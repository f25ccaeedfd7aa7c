// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/pictures.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace solve_tool {

namespace {

/// Writes picture beside its target into file; what went wrong, empty when nothing.
std::string stageOne(const TPicture &picture, QSaveFile &file) {
    const QByteArray format = pictureFormat(picture.path);
    if (format.isEmpty()) return "unknown picture format";
    // QSaveFile would write beside a device, a pipe or a folder and then rename over it, putting
    // a plain file in its place; only regular files are replaced.
    const QFileInfo target(file.fileName());
    if (target.exists() && !target.isFile()) return "not a regular file";
    if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
    QImageWriter writer(&file, format);
    const bool written = writer.write(picture.image);
    // The last buffered bytes reach the file only here, and QSaveFile's commit does not notice
    // when they fail to, so a short file would take the target's name.
    const bool flushed = file.flush();
    if (file.error() != QFileDevice::NoError) return file.errorString().toStdString();
    if (!written) return writer.errorString().toStdString();
    if (!flushed) return file.errorString().toStdString();
    // Some file systems report a lack of space only when the data goes to disk; finding that out
    // now keeps it from failing a later picture after an earlier one took its name.
    if (::fdatasync(file.handle()) != 0) return std::strerror(errno);
    return {};
}

}  // namespace

QByteArray pictureFormat(std::string_view path) {
    const std::string_view suffix = pathSuffix(path);
    const QByteArray format =
        QByteArray(suffix.data(), static_cast<qsizetype>(suffix.size())).toLower();
    if (format.isEmpty() || !QImageWriter::supportedImageFormats().contains(format)) return {};
    return format;
}

std::string_view pathSuffix(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

TStagedPictures::TStagedPictures() = default;
TStagedPictures::~TStagedPictures() = default;

std::optional<TWriteFailure> TStagedPictures::stage(std::span<const TPicture> pictures) {
    FFiles.clear();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto file = std::make_unique<QSaveFile>(QString::fromStdString(pictures[i].path));
        if (std::string reason = stageOne(pictures[i], *file); !reason.empty()) {
            FFiles.clear();
            return TWriteFailure{i, std::move(reason)};
        }
        FFiles.push_back(std::move(file));
    }
    return std::nullopt;
}

std::optional<TWriteFailure> TStagedPictures::commit() {
    std::optional<TWriteFailure> failure;
    for (std::size_t i = 0; i < FFiles.size() && !failure; ++i) {
        if (FFiles[i]->commit()) continue;
        failure = TWriteFailure{i, FFiles[i]->errorString().toStdString()};
        // The pictures already in place go again, so that the line leaves none behind. A link
        // as target was written through, so it is the file it leads to that goes.
        for (std::size_t k = 0; k < i; ++k)
            QFile::remove(QFileInfo(FFiles[k]->fileName()).canonicalFilePath());
    }
    FFiles.clear();
    return failure;
}

std::optional<TWriteFailure> savePictures(std::span<const TPicture> pictures) {
    TStagedPictures staged;
    if (auto failure = staged.stage(pictures)) return failure;
    return staged.commit();
}

}  // namespace solve_tool
