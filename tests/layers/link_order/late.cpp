// Declared here so the late library calls the early library's function.
int link_order_fixture_early();

int link_order_fixture_late() {
    return link_order_fixture_early() + 1;
}
