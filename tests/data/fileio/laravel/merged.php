<?php

// Die Texte des Pakets und eigene
return array_merge(require __DIR__.'/base.php', [
    'title' => 'Titel',
]);
