// The page's alert and confirm go through the dialog plugin's message command.
(() => {
  'use strict';
  const invoke = (args) => globalThis.__QIM_HOST__.invoke('plugin:dialog|message', args);
  globalThis.alert = (message) => {
    invoke({ message: String(message) }).catch((err) => console.error(err));
  };
  globalThis.confirm = async (message) =>
    (await invoke({ message: String(message), buttons: 'OkCancel' })) === 'Ok';
})();
