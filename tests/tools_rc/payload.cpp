// A small program that another test binds as a raw resource, the way the
// bootstrap carries the unpack utility.
int main() { return 42; }
