#include <iostream>

int main() {
    std::cout << "kesto-rhymes " << KESTO_VERSION << "\n";
    return 0;
}
