import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

const here = path.dirname(fileURLToPath(import.meta.url));

/**
 * The cloud backup's build-time configuration, from the environment of the
 * build (never read at run time):
 *   QIM_DRIVE=1                  switches the backup on (off otherwise)
 *   QIM_DRIVE_CLIENT_ID          the desktop OAuth client identifier (required when on)
 *   QIM_DRIVE_WEB_CLIENT_ID      the web build's client identifier (unused by the desktop page)
 *   QIM_DRIVE_STAND_IN           test builds only: "http://127.0.0.1:PORT", a stand-in for
 *                                the Google addresses; refused for the shipped folder dist/
 *   QIM_PAGE_OUT_DIR             the output folder (default dist)
 */
function driveConfig(env, outDir) {
  const enabled = env.QIM_DRIVE === '1';
  const clientId = env.QIM_DRIVE_CLIENT_ID ?? '';
  const standIn = env.QIM_DRIVE_STAND_IN ?? '';
  if (enabled && clientId === '') throw new Error('QIM_DRIVE=1 needs QIM_DRIVE_CLIENT_ID');
  if (standIn !== '') {
    if (!/^http:\/\/127\.0\.0\.1:\d{1,5}$/.test(standIn)) {
      throw new Error(`QIM_DRIVE_STAND_IN must be http://127.0.0.1:PORT, not ${standIn}`);
    }
    if (path.resolve(here, outDir) === path.resolve(here, 'dist')) {
      throw new Error('QIM_DRIVE_STAND_IN is for test builds: set QIM_PAGE_OUT_DIR to a folder other than dist');
    }
  }
  return { enabled, clientId, webClientId: env.QIM_DRIVE_WEB_CLIENT_ID ?? '', standIn };
}

export default defineConfig(({ mode }) => {
  const outDir = process.env.QIM_PAGE_OUT_DIR || 'dist';
  return {
    root: '.',
    base: './',
    // Page tests set the configuration themselves (a global of the same name).
    define: mode === 'test' ? {} : { __QIM_DRIVE__: JSON.stringify(driveConfig(process.env, outDir)) },
    build: {
      outDir,
      emptyOutDir: true,
      assetsInlineLimit: 0,
    },
    test: {
      include: ['tests/**/*.test.js'],
      environment: 'node',
      // Several suites draw whole views in a test DOM and load the core module;
      // on a busy machine that takes seconds, which is not a failure.
      testTimeout: 30_000,
    },
  };
});
