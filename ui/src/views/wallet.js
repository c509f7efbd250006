// The Wallet view. For now it shows its opening warning under the title row.

import { el } from '../kit.js';
import { msg } from '../messages.js';

/** @returns {Array<Node>} the view's elements */
export function walletView() {
  return [el('div', { class: 'warn' }, el('b', null, msg('walletWarnTitle')), el('p', null, msg('walletWarn')))];
}
