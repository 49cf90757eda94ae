#pragma once

#include "core/yarn/yarnimage.h"

#include <QByteArray>
#include <QString>

namespace qarna {

// ".yarn" files are UTF-8 JSON: {"format": "qarna-yarn", "version": 1, "name": text,
// "upRow": n, "downRow": n, "rows": n, "colors": palette text, "cells": [row 0, row 1, ...]},
// each row (from the bottom) an array of 512 palette indices 0..255. They carry what a library
// yarn carries, so a yarn can travel between workspaces.
QByteArray WriteYarnDocument(const TYarnImage &yarn, const QString &name);
// The yarn of a document: its picture, fringe rows and palette, and the name in its record (no
// library id). Malformed JSON, a missing key, a value of the wrong type or out of range throws
// Exception with a message that names the key.
TYarnImage ReadYarnDocument(const QByteArray &bytes);

// A yarn file is far smaller than this (512 x 35 cells of up to 4 characters).
constexpr qint64 kMaxYarnFileSize = 4 * 1024 * 1024;
// ReadYarnDocument of a regular file of at most kMaxYarnFileSize bytes.
TYarnImage LoadYarnFile(const QString &path);
// Writes the document through a temporary file, so a failed write leaves an older file whole.
// Throws Exception when the file cannot be written.
void SaveYarnFile(const QString &path, const TYarnImage &yarn, const QString &name);

} // namespace qarna
