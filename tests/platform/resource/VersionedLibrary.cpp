// An otherwise empty library: the test reads its version record.
int VersionedLibraryMarker() { return 1; }
