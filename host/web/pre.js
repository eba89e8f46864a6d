// Runs before the program: the page's address becomes its arguments, the writable folder is
// IndexedDB's (read in before main starts). Sound starts at the first tap or key: SDL's audio
// resumes the browser's audio context then (emscripten's autoResumeAudioContext).
(function () {
  var params = new URLSearchParams(location.search);
  var args = [];
  if (params.has('seed')) args.push('--seed', params.get('seed'));
  if (params.has('server')) args.push('--server-url', params.get('server'));
  if (params.has('frames')) args.push('--frames', params.get('frames'));
  Module['arguments'] = args;

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/save');
    FS.mount(IDBFS, {}, '/save');
    addRunDependency('seabrisk-save');
    FS.syncfs(true, function (err) {
      if (err) console.log('seabrisk: the stored save could not be read: ' + err);
      removeRunDependency('seabrisk-save');
    });
  });

  // Copies the writable folder out to IndexedDB; a change during a copy asks for another.
  var copying = false, again = false;
  Module['seabriskKept'] = 0;  // copies finished (the tests wait on it)
  Module['seabriskKeepSave'] = function () {
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.log('seabrisk: the save could not be kept: ' + err);
      else Module['seabriskKept']++;
      if (again) { again = false; Module['seabriskKeepSave'](); }
    });
  };
})();
