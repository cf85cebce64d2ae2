// The entry point of the layer link checks: each links one layer's library whole, with only the
// layers below it, so that a call reaching upward fails to link (see CMakeLists.txt).
int main() {
    return 0;
}
