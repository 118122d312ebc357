// Defined in the library linked first, but needed by the one linked after it: the fault the check finds.
int link_order_fixture_early() {
    return 1;
}
