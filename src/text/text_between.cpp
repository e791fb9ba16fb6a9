/*
 * Cuts texts from between a left and a right marker, with FindText locating each marker (-1 when
 * absent) and MiddleText taking the bytes from just behind the left marker up to the right one.
 */
#include "text/text_between.h"

#include "text/gbk_text.h"

namespace morvane {

std::string TextBetween(std::string_view text, std::string_view left, std::string_view right,
                        int start, bool ignore_case) {
  const int p = FindText(text, left, start, ignore_case);
  if (p == -1) return {};
  // The right marker is searched from behind the left one, so the two never share bytes: with both
  // markers "|", "a|b|c" gives "b".
  const int q = p + static_cast<int>(left.size());
  const int r = FindText(text, right, q, ignore_case);
  if (r == -1) return {};
  return std::string(MiddleText(text, q, r - q));
}

int AllTextsBetween(std::string_view text, std::string_view left, std::string_view right,
                    std::vector<std::string>& results, const TextsBetweenOptions& options,
                    const std::function<void()>& after_each) {
  results.clear();
  int pos = options.start;
  while (true) {
    const int p = FindText(text, left, pos, options.ignore_case);
    if (p == -1) break;
    pos = p + static_cast<int>(left.size());
    const int r = FindText(text, right, pos, options.ignore_case);
    if (r == -1) break;

    std::string item;
    if (options.with_left_marker) item += left;
    item += options.prefix;
    item += MiddleText(text, pos, r - pos);
    item += options.suffix;
    if (options.with_right_marker) item += right;
    // The length counted includes prefix, suffix and any markers: with max_length 5, an item of
    // five bytes is dropped and one of four is kept.
    if (options.max_length == 0 || static_cast<int>(item.size()) < options.max_length) {
      results.push_back(std::move(item));
    }

    if (after_each) after_each();
    // The next search starts at pos, just behind this left marker.
  }
  return static_cast<int>(results.size());
}

}  // namespace morvane
