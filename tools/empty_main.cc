// The zelk executable: everything lives in the cli layer's zelk_main.
int zelk_main(int argc, char** argv);
int main(int argc, char** argv) { return zelk_main(argc, argv); }
