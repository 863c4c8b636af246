// Only its precompiled header is used: the test programs of its folder share it.
int main() {
    return 0;
}
