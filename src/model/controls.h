// The main window's controls, identified by their names, in the window's control order: the order
// in which the window's definition lists them, which is also the order of the keys in a newly
// written settings file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane {

// X-macro list of every control name, in control order, each with its role in English.
#define MORVANE_CONTROLS(X)                                                               \
  X(选择夹1)           /* the tab control: run log, input and output, video parameters */ \
  X(分组框3)           /* group "录制参数", recording parameters */                   \
  X(组合框反交错场)    /* de-interlacing field order */                                   \
  X(选择框1录制时长)   /* limit the duration */                                           \
  X(透明标签6)         /* note on bitrates */                                             \
  X(分组框4)           /* group "定时录制", scheduled start */                        \
  X(选择框_定时录制)   /* start at a scheduled time */                                    \
  X(透明标签7)         /* note on the time formats */                                     \
  X(时钟1定时录制)     /* timer: the schedule */                                          \
  X(编辑框录制时长)    /* duration limit, minutes */                                      \
  X(编辑框定时录制)    /* scheduled date and time */                                      \
  X(透明标签2)         /* captions "帧率" and "码率", frame rate and bitrate */       \
  X(组合框码率值2)     /* maximum bitrate (variable mode) */                              \
  X(组合框码率值1)     /* bitrate */                                                      \
  X(组合框选码率)      /* bitrate mode: fixed or variable */                              \
  X(组合框帧率)        /* frame rate */                                                   \
  X(透明标签码率箭头)  /* arrow between the two bitrates */                               \
  X(选择框2预览)       /* preview the source */                                           \
  X(选择框反交错)      /* de-interlace */                                                 \
  X(分组框1)           /* group "文件和位置", file and place */                      \
  X(透明标签5)         /* note on file names */                                           \
  X(按钮_保存到)       /* "保存到": choose the output file */                          \
  X(编辑框_视频路径)   /* output path, or the default-name marker */                      \
  X(标签1默认)         /* "默认": back to the default name */                           \
  X(分组框2)           /* group "录制源", the source */                                \
  X(单选框设备)        /* source: a capture device */                                     \
  X(单选框rtmp)        /* source: a pulled stream */                                      \
  X(透明标签3)         /* captions "视频" and "音频", video and audio device */       \
  X(透明标签1)         /* caption "拉流地址", the pull URL */                         \
  X(透明标签4)         /* caption of the stream-break delay */                            \
  X(编辑框_断流延时)   /* stream-break delay, seconds */                                  \
  X(编辑框_推流地址)   /* pull URL */                                                     \
  X(组合框2音频设备)   /* audio device */                                                 \
  X(组合框1视频设备)   /* video device */                                                 \
  X(编辑框1日志)       /* the run log */                                                  \
  X(按钮_开始录制)     /* Record */                                                       \
  X(按钮_停止录制)     /* Stop */                                                         \
  X(按钮2保存)         /* Save settings (conf.ini) */                                     \
  X(按钮1导入)         /* Import settings (conf.ini) */                                   \
  X(时钟1ffmpeg)       /* timer: the recorder watchdog */                                 \
  X(时钟2ffplay)       /* timer: the preview watchdog */                                  \
  X(通用对话框1)       /* the file dialog */                                              \
  X(分组框5)           /* group "磁盘空间保护", the low-disk guard */               \
  X(选择框_低空间停止) /* stop recording below the floor */                               \
  X(编辑框_最低空间)   /* the floor, MB */                                                \
  X(透明标签8)         /* caption after the floor */                                      \
  X(透明标签9)         /* note on the low-disk guard */                                   \
  X(分组框6)           /* group "防崩溃录制", crash-safe recording */                \
  X(选择框_防崩溃录制) /* record a fragmented file, finished when the recorder ends */    \
  X(透明标签10)        /* note on crash-safe recording */                                 \
  X(时钟3整理)         /* timer: finishing crash-safe recordings */

enum class Ctl : uint8_t {
#define MORVANE_CONTROL_ENUM(name) name,
  MORVANE_CONTROLS(MORVANE_CONTROL_ENUM)
#undef MORVANE_CONTROL_ENUM
};

inline constexpr int kControlCount = 0
#define MORVANE_CONTROL_COUNT(name) +1
    MORVANE_CONTROLS(MORVANE_CONTROL_COUNT)
#undef MORVANE_CONTROL_COUNT
    ;

// The control's name as a GBK text, such as "编辑框_视频路径".
std::string_view ControlName(Ctl control);
// The control of that GBK name (exact bytes), if the window has one.
std::optional<Ctl> ControlByName(std::string_view name);

enum class Kind : uint8_t {
  kTabControl,
  kEditBox,
  kComboBox,
  kRadioButton,
  kCheckBox,
  kButton,
  kLabel,
  kTransparentLabel,
  kGroupBox,
  kTimer,
  kFileDialog,
};

// The kind's name, by which the toolkit finds controls and the settings files name sections:
// "编辑框", "组合框", "单选框", "选择框", ...
std::string_view KindName(Kind kind);

}  // namespace morvane
