const app = document.getElementById('app');
app.textContent = 'Qim Generator';
