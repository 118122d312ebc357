// A window that writes state fields itself, in every way the check must catch.
void BadWindow::clicked() {
    workstation::Workstation& ws = context_.workstation;
    ws.settings->language = 1;
    context_.workstation.testing->graph.resize_done = 0;
    ws_.core->window_left[slot] = x();
    ws.session->test_count += 1;
    ++ws.testing->test_finished;
    ws.device->link.status_bar.progress--;
    core::sett& s = ws.settings;
    auto* link = &ws_.device->link;
    for (core::test_record& t : context_.workstation.session->tests) t.shown = 0;
}
