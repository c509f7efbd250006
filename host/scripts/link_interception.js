// Links that would open a new browsing context go to the default browser:
// a primary-button click without Meta or Alt on a link whose target is
// "_blank" (its own, else the document's base target) or with Ctrl or Shift
// held, for http:, https:, mailto: and tel: addresses.
(() => {
  'use strict';
  const schemes = new Set(['http:', 'https:', 'mailto:', 'tel:']);
  document.addEventListener('click', (e) => {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    const path = typeof e.composedPath === 'function' ? e.composedPath() : [];
    const a = path.find((el) => el instanceof Element && el.tagName === 'A');
    if (!a || !a.href) return;
    const base = document.querySelector('base');
    const target = a.hasAttribute('target') ? a.target : base ? base.target : '';
    if (target !== '_blank' && !e.ctrlKey && !e.shiftKey) return;
    let url;
    try {
      url = new URL(a.href, document.baseURI);
    } catch {
      return;
    }
    if (!schemes.has(url.protocol)) return;
    e.preventDefault();
    globalThis.__QIM_HOST__.invoke('plugin:opener|open_url', { url: url.href }).catch((err) => {
      console.error(err);
    });
  });
})();
