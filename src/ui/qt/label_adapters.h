// Captions: the label (it takes clicks), the transparent label (drawn over whatever lies below)
// and the group box, which frames its children.
#pragma once

#include <QGroupBox>
#include <QLabel>

#include "ui/qt/control_adapter.h"

namespace morvane {

class LabelAdapter final : public ControlAdapter {
 public:
  LabelAdapter(AdapterHost& host, Ctl c, QWidget* parent);
  QWidget* widget() const override { return label_; }
  void Apply(ModelProperty what) override;

 private:
  QLabel* label_;
};

class GroupBoxAdapter final : public ControlAdapter {
 public:
  GroupBoxAdapter(AdapterHost& host, Ctl c, QWidget* parent);
  QWidget* widget() const override { return box_; }
  void Apply(ModelProperty what) override;

 private:
  QGroupBox* box_;
};

}  // namespace morvane
