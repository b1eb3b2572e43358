// Keeps the library non-empty while the game folders are still being filled.
