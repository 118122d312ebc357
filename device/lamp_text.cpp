/*
 * Sets the lamp label to online text when lime, otherwise offline.
 */
#include "device/lamp_text.h"

namespace spiro::device {

void show_lamp_text(StatusBar& bar, const core::UiTexts& texts) {
    bar.label1_text = bar.lamp_brush == LampColour::lime ? texts.txt_online : texts.txt_offline;
}

}  // namespace spiro::device
