// PLACEHOLDER entry point until the terminal back end and wiring land.
int main() { return 0; }
