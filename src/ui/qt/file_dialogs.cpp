/*
 * Shows Qt's Save As dialog for a core request and returns the chosen file as a core path. The
 * request's texts are converted from GBK for display, and the chosen name is converted back with
 * FromHostPath. Attach must have supplied files and encoding first, or the call returns nullopt at
 * once.
 */
#include "ui/qt/file_dialogs.h"

#include <QFileDialog>
#include <QStringList>

#include "platform/posix/paths.h"

namespace morvane {
namespace {

QString Unicode(Encoding& encoding, std::string_view gbk) {
  const std::optional<std::string> utf8 = GbkToUtf8(encoding, gbk);
  // A GBK text with no Unicode form becomes an empty string, so a bad filter gives no filters and
  // a bad name selects nothing.
  return utf8 ? QString::fromStdString(*utf8) : QString();
}

// "label|patterns|label|patterns" with patterns "*.a;*.b" as Qt's "label (*.a *.b)" filters.
QStringList NameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Items are read in label-then-patterns pairs, and a trailing label without patterns is dropped.
  // For example, "Logs|*.log;*.txt|All|*.*" gives "Logs (*.log *.txt)" and "All (*.*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

}  // namespace

std::optional<std::string> QtFileDialogs::SaveFileDialog(const SaveDialogRequest& request) {
  if (files_ == nullptr || encoding_ == nullptr) return std::nullopt;
  QFileDialog dialog(owner_);
  dialog.setObjectName(QStringLiteral("SaveFileDialog"));
  // Qt's own dialog, the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwrite_prompt);
  dialog.setNameFilters(NameFilters(Unicode(*encoding_, request.filter)));
  dialog.setDefaultSuffix(Unicode(*encoding_, request.default_extension));
  if (std::optional<std::string> folder = ToHostPath(*encoding_, request.initial_folder)) {
    if (!folder->empty()) dialog.setDirectory(QString::fromStdString(*folder));
  }
  dialog.selectFile(Unicode(*encoding_, request.initial_name));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;

  const QByteArray chosen = dialog.selectedFiles().first().toUtf8();
  std::optional<std::string> path = FromHostPath(*encoding_, chosen.toStdString());
  // A name the core's code page cannot hold is no name it can record to.
  if (!path) return std::nullopt;
  if (!request.keep_current_directory) {
    // Core paths use backslashes. For a file directly under the root, slash is 0, so the folder
    // becomes "\" rather than an empty string.
    const std::size_t slash = path->rfind('\\');
    if (slash != std::string::npos)
      files_->SetCurrentDirectory(path->substr(0, slash == 0 ? 1 : slash));
  }
  return path;
}

}  // namespace morvane
