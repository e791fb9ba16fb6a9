/*
 * Builds the Qt tab control as a plain widget holding a QTabBar strip with a framed page below it,
 * both sized once from the area's geometry at construction. Apply mirrors the model's current tab
 * and page background into these widgets and leaves other properties to the base adapter.
 * OnCurrentChanged feeds the user's choice of tab to the model, then applies the model's current
 * tab again, so the bar ends on the tab the model holds.
 */
#include "ui/qt/tab_adapter.h"

#include <algorithm>

namespace morvane {

TabAdapter::TabAdapter(AdapterHost& host, Ctl c, QWidget* parent)
    : ControlAdapter(host, c), area_(new QWidget), bar_(new QTabBar), page_(new QFrame) {
  // Placed before the geometry below, which reads the area's width and height.
  Place(parent);
  bar_->setParent(area_);
  page_->setParent(area_);
  bar_->setObjectName(QStringLiteral("tabs"));
  page_->setObjectName(QStringLiteral("page"));
  bar_->setFont(area_->font());
  bar_->setDrawBase(false);
  bar_->setExpanding(false);
  for (const std::string& tab : state().tabs) bar_->addTab(host.text.ToQt(tab));
  // The strip takes the height its font needs, but never more than the space above the first
  // control of a page.
  const int strip = std::min(bar_->sizeHint().height(), host.Scaled(30));
  bar_->setGeometry(0, 0, area_->width(), strip);
  // The page starts one pixel above the strip's bottom, overlapping it, and still ends at the
  // area's bottom: with an area 200 tall and a strip of 24, the page is at 23 and 177 tall.
  page_->setGeometry(0, strip - 1, area_->width(), area_->height() - strip + 1);
  page_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  QObject::connect(bar_, &QTabBar::currentChanged, this,
                   [this](int index) { OnCurrentChanged(index); });
}

void TabAdapter::Apply(ModelProperty what) {
  const ControlState& s = state();
  Applying applying(host_);
  switch (what) {
    case ModelProperty::kCurrentTab:
      if (bar_->currentIndex() != s.current_tab) bar_->setCurrentIndex(s.current_tab);
      break;
    case ModelProperty::kBackground: {
      // The pages' fill: the model's colour, or the default background.
      page_->setAutoFillBackground(s.fill_background);
      QPalette palette = page_->palette();
      palette.setColor(QPalette::Window,
                       s.background ? QColor(s.background->r, s.background->g, s.background->b)
                                    : area_->palette().color(QPalette::Button));
      page_->setPalette(palette);
      break;
    }
    default:
      ControlAdapter::Apply(what);
      break;
  }
}

void TabAdapter::OnCurrentChanged(int index) {
  // QTabBar reports -1 when it has no tabs left.
  if (Quiet() || index < 0) return;
  {
    Feeding feeding(host_, c_);
    host_.model.UserSelectTab(index);
  }
  // Outside the Feeding scope; this moves the bar back if the model kept or picked another tab.
  Apply(ModelProperty::kCurrentTab);
}

}  // namespace morvane
