// The edge between the core's GBK byte texts and Qt's Unicode strings. Multi-line boxes keep the
// core's "\r\n" line ends; Qt's text documents use "\n", so those are converted here as well.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/encoding.h"

namespace morvane {

class GbkText {
 public:
  explicit GbkText(Encoding& encoding) : encoding_(encoding) {}

  // A text without a GBK form (never one of the core's) shows as empty.
  QString ToQt(std::string_view gbk, bool multi_line = false) const;
  // Characters without a GBK form are dropped: the core could not hold them.
  std::string FromQt(const QString& text, bool multi_line = false) const;
  // The Qt position of a byte position in a GBK text, and back.
  int QtOffset(std::string_view gbk, int bytes, bool multi_line = false) const;
  int GbkOffset(const QString& text, int position, bool multi_line = false) const;

 private:
  Encoding& encoding_;
};

}  // namespace morvane
