// The tab control: its strip of tabs over a framed page area. The controls of every page are
// its children at their places from its top-left corner; the window shows only the current
// page's.
#pragma once

#include <QFrame>
#include <QTabBar>

#include "ui/qt/control_adapter.h"

namespace morvane {

class TabAdapter final : public ControlAdapter {
 public:
  TabAdapter(AdapterHost& host, Ctl c, QWidget* parent);
  QWidget* widget() const override { return area_; }
  void Apply(ModelProperty what) override;

 private:
  void OnCurrentChanged(int index);

  QWidget* area_;
  QTabBar* bar_;
  QFrame* page_;
};

}  // namespace morvane
