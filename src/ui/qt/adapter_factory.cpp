// The one place that picks the adapter for a kind of control.
#include "ui/qt/button_adapters.h"
#include "ui/qt/combo_adapter.h"
#include "ui/qt/control_adapter.h"
#include "ui/qt/edit_adapters.h"
#include "ui/qt/label_adapters.h"
#include "ui/qt/tab_adapter.h"

namespace morvane {

// Reads the control's kind from the model and returns an adapter whose widget is already placed
// under `parent`. Edit boxes split on multi_line, and the three button kinds share one adapter.
std::unique_ptr<ControlAdapter> MakeControlAdapter(AdapterHost& host, Ctl c, QWidget* parent) {
  const ControlState& s = host.model.Control(c);
  switch (s.kind) {
    case Kind::kTabControl:
      return std::make_unique<TabAdapter>(host, c, parent);
    case Kind::kEditBox:
      if (s.multi_line) return std::make_unique<TextEditAdapter>(host, c, parent);
      return std::make_unique<LineEditAdapter>(host, c, parent);
    case Kind::kComboBox:
      return std::make_unique<ComboAdapter>(host, c, parent);
    case Kind::kButton:
    case Kind::kCheckBox:
    case Kind::kRadioButton:
      return std::make_unique<ButtonAdapter>(host, c, parent);
    case Kind::kLabel:
    case Kind::kTransparentLabel:
      return std::make_unique<LabelAdapter>(host, c, parent);
    case Kind::kGroupBox:
      return std::make_unique<GroupBoxAdapter>(host, c, parent);
    case Kind::kTimer:
    case Kind::kFileDialog:
      return nullptr;
  }
  // Reached only for a kind value outside the listed enumerators; callers must accept null here
  // too.
  return nullptr;
}

}  // namespace morvane
