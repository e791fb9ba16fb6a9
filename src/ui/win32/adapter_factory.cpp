// The one place that picks the adapter for a kind of control.
#include "ui/win32/adapters.h"
#include "ui/win32/control_adapter.h"

namespace morvane {

// Only records the host and control; the native window comes later, from Create.
std::unique_ptr<ControlAdapter> MakeControlAdapter(AdapterHost& host, Ctl c) {
  switch (host.model.Control(c).kind) {
    case Kind::kTabControl:
      return std::make_unique<TabAdapter>(host, c);
    case Kind::kGroupBox:
      return std::make_unique<GroupBoxAdapter>(host, c);
    case Kind::kButton:
      return std::make_unique<ButtonAdapter>(host, c);
    case Kind::kCheckBox:
    // Both kinds share one adapter, whose Class picks the button style by kind.
    case Kind::kRadioButton:
      return std::make_unique<CheckAdapter>(host, c);
    case Kind::kEditBox:
      return std::make_unique<EditAdapter>(host, c);
    case Kind::kComboBox:
      return std::make_unique<ComboAdapter>(host, c);
    case Kind::kLabel:
    case Kind::kTransparentLabel:
      return std::make_unique<LabelAdapter>(host, c);
    // Other kinds get no adapter and no native window.
    default:
      return nullptr;
  }
}

}  // namespace morvane
