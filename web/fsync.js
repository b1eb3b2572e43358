// fsync in the page returns at once. The page's files live in memory and the
// preferences reach IndexedDB through page::Persist (Module.persistPrefs), so an
// fsync has nothing to wait for; the library's own fsync pauses the whole program
// until IndexedDB is written, on every SQLite commit, which only functions made
// able to pause (cmake/Web.cmake) may do.
mergeInto(LibraryManager.library, {
  fd_sync__sig: 'ii',
  fd_sync: function(fd) { return 0; },
});
