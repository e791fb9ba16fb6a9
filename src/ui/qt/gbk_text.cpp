/*
 * Converts between the core's GBK byte texts and Qt's UTF-16 strings, and maps positions between
 * them. Each offset is found by converting the prefix before the position and measuring its
 * length, so every mapping costs one conversion of that prefix.
 */
#include "ui/qt/gbk_text.h"

#include <algorithm>
#include <optional>

namespace morvane {

QString GbkText::ToQt(std::string_view gbk, bool multi_line) const {
  const std::optional<std::string> utf8 = GbkToUtf8(encoding_, gbk);
  if (!utf8) return {};
  QString text = QString::fromUtf8(utf8->data(), static_cast<qsizetype>(utf8->size()));
  if (multi_line) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

std::string GbkText::FromQt(const QString& text, bool multi_line) const {
  QString source = text;
  if (multi_line) {
    source.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    source.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  }
  const QByteArray utf8 = source.toUtf8();
  // The whole text is tried first; the per-character pass below runs only when that conversion
  // fails.
  if (std::optional<std::string> gbk =
          Utf8ToGbk(encoding_, {utf8.constData(), static_cast<size_t>(utf8.size())})) {
    return *gbk;
  }
  // One character at a time, leaving out those the GBK code page does not have.
  std::string gbk;
  for (qsizetype i = 0; i < source.size();) {
    // A surrogate pair is converted as one character. A lone high surrogate at the end is
    // converted alone and is dropped if it has no GBK form.
    const qsizetype length = source.at(i).isHighSurrogate() && i + 1 < source.size() ? 2 : 1;
    const QByteArray one = source.mid(i, length).toUtf8();
    if (std::optional<std::string> part =
            Utf8ToGbk(encoding_, {one.constData(), static_cast<size_t>(one.size())})) {
      gbk += *part;
    }
    i += length;
  }
  return gbk;
}

int GbkText::QtOffset(std::string_view gbk, int bytes, bool multi_line) const {
  // For a multi-line text, each "\r\n" in the prefix counts as two bytes but as one Qt character,
  // because ToQt folds it to "\n".
  const auto end = static_cast<size_t>(std::clamp(bytes, 0, static_cast<int>(gbk.size())));
  return static_cast<int>(ToQt(gbk.substr(0, end), multi_line).size());
}

int GbkText::GbkOffset(const QString& text, int position, bool multi_line) const {
  // A negative position counts as 0, and a position past the end takes the whole text, because
  // left() stops there.
  return static_cast<int>(FromQt(text.left(std::max(position, 0)), multi_line).size());
}

}  // namespace morvane
