// The workshop page: loads its core and says when it is ready.
(function () {
  'use strict';
  const state = document.getElementById('atelier-state');
  zemboAtelierCore.loadCore().then((core) => {
    core.setLanguage('fr');
    window.zemboAtelier = core;
    state.textContent = 'L’atelier est prêt.';
  }, (error) => {
    state.textContent = 'L’atelier n’a pas pu démarrer : ' + error.message;
  });
})();
