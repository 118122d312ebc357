// A window that reads the Workstation and changes it through actions only. Comments may say what
// ws.settings->language = 1 would do.
void GoodWindow::clicked() {
    workstation::Workstation& ws = context_.workstation;
    if (ws.settings->language == 1 && ws.device->link.device_present != 0) return;
    if (ws.core->window_left[0] <= 3 || ws.core->window_top[0] >= 700) return;
    const bool shown = ws.testing->vt_window_shown;
    const core::sett& s = ws.settings;
    const auto* link = &ws_.device->link;
    for (const core::test_record& t : ws.session->tests) draw(t, shown, s, link);
    int width = 0;
    width = ws.core->window_left[2];
    workstation::set_extrapolation(ws, ws.calibration->exp_use_extrapolation == 1);
    label_->setText(shown_text(ws.texts->txt_about));
}
