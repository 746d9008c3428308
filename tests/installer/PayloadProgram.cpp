// Stands for the exam client inside the test payloads: a real executable
// that carries the project's version record.
int main() { return 0; }
