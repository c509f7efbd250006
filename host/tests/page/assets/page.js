// The stand-in page: records when its first script ran and whether the host
// bridge was there.
globalThis.__pageStartedAt = performance.now();
globalThis.__pageSawHost = typeof globalThis.__QIM_HOST__ === 'object';
document.getElementById('app').textContent = 'test page ready';
document.title = 'Qim Generator';
