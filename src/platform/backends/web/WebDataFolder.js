// The saved-data folder (WebDataFolder.h): /data is mounted on IndexedDB and read from it before
// the game's main runs. Where IndexedDB cannot be used (a private window in some browsers) the
// game plays on with the folder in memory.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('data-folder');
  FS.syncfs(true, function (error) {
    if (error) console.warn('the saved data could not be read from IndexedDB: ' + error);
    removeRunDependency('data-folder');
  });
});
